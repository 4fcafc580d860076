-- zelta.pkg_erro: the user's message for a raw database error text.
SET search_path = pg_catalog;

-- Messages for the constraints whose generic message would say too little. mensagem is
-- shown when a row breaks the constraint itself (duplicate key, unknown code, invalid
-- value); mensagem_exclusao when deleting or changing a referenced row breaks a foreign key.
CREATE TABLE IF NOT EXISTS zelta.mensagem_restricao (
  nome_restricao     varchar(63)   NOT NULL,
  mensagem           varchar(400)  NOT NULL,
  mensagem_exclusao  varchar(400),
  CONSTRAINT pk_mensagem_restricao PRIMARY KEY (nome_restricao)
);

INSERT INTO zelta.mensagem_restricao AS r (nome_restricao, mensagem, mensagem_exclusao) VALUES
  ('pk_balanco', 'Já existe um inventário com esta chave.', NULL),
  ('uk_balanco_numero_contagem', 'Já existe um inventário com este número de contagem.', NULL),
  ('fk_balanco_almoxarifado', 'Almoxarifado não cadastrado.',
   'Este almoxarifado possui inventários e não pode ser excluído.'),
  ('pk_item_balanco', 'Já existe um item de inventário com esta chave.', NULL),
  ('fk_item_balanco_balanco', 'O inventário deste item não existe (pode ter sido excluído por outro usuário).',
   'Este inventário possui itens e não pode ser excluído.'),
  ('fk_item_balanco_material', 'Material não cadastrado.',
   'Este material foi informado em inventários e não pode ser excluído.'),
  ('fk_item_balanco_unidade1', 'Unidade de medida da 1ª quantidade não cadastrada.',
   'Esta unidade de medida é usada em inventários e não pode ser excluída.'),
  ('fk_item_balanco_unidade2', 'Unidade de medida da 2ª quantidade não cadastrada.',
   'Esta unidade de medida é usada em inventários e não pode ser excluída.'),
  ('fk_item_balanco_unidade3', 'Unidade de medida da 3ª quantidade não cadastrada.',
   'Esta unidade de medida é usada em inventários e não pode ser excluída.'),
  ('pk_balanco_contagem_material', 'Esta leitura de código de barras já foi gravada.', NULL),
  ('fk_balanco_contagem_balanco', 'O inventário desta leitura não existe (pode ter sido excluído por outro usuário).',
   'Este inventário possui leituras de código de barras e não pode ser excluído.'),
  ('fk_balanco_contagem_material', 'Material não cadastrado.',
   'Este material possui leituras de código de barras em inventários e não pode ser excluído.'),
  ('fk_movimento_balanco', 'O inventário deste movimento de estoque não existe.',
   'Este inventário possui movimentos de estoque; desfaça a finalização antes de excluí-lo.'),
  ('pk_material', 'Já existe um material com este código.', NULL),
  ('fk_material_unidade', 'Unidade de medida do material não cadastrada.',
   'Esta unidade de medida é a unidade de materiais cadastrados e não pode ser excluída.'),
  ('pk_almoxarifado', 'Já existe um almoxarifado com este código.', NULL),
  ('pk_unidade_medida', 'Já existe uma unidade de medida com este código.', NULL),
  ('pk_produto', 'Já existe um produto com este código.', NULL),
  ('pk_unidade_equivalente', 'Esta unidade equivalente já está cadastrada para o material.', NULL),
  ('pk_estoque', 'Este material já está cadastrado no almoxarifado.', NULL),
  ('pk_parametro_balanca', 'Esta estação de trabalho já está cadastrada para a empresa.', NULL),
  ('pk_material_saida_codbarras', 'Este material já está na lista de contagem por código de barras da empresa.', NULL),
  ('pk_empresa', 'Já existe uma empresa com este código.', NULL),
  ('ck_balanco_data', 'Data do inventário inválida: informe uma data entre os anos -4712 e 9999.', NULL),
  ('ck_item_balanco_numeros', 'Quantidade ou valor inválido no item do inventário: informe um número finito.', NULL),
  ('ck_balanco_contagem_quantidade', 'Quantidade inválida na leitura de código de barras: informe um número finito.', NULL),
  ('ck_balanco_contagem_data', 'Data inválida na leitura de código de barras: informe uma data entre os anos -4712 e 9999.', NULL),
  ('ck_movimento_numeros', 'Quantidade ou valor inválido no movimento de estoque: informe um número finito.', NULL),
  ('ck_movimento_data', 'Data inválida no movimento de estoque: informe uma data entre os anos -4712 e 9999.', NULL)
ON CONFLICT (nome_restricao) DO UPDATE
  SET mensagem = excluded.mensagem, mensagem_exclusao = excluded.mensagem_exclusao
  WHERE (r.mensagem, r.mensagem_exclusao) IS DISTINCT FROM (excluded.mensagem, excluded.mensagem_exclusao);

-- The message text of a raw error without the lines that PostgreSQL, and the data layer
-- after it (CONSTRAINT, SQLSTATE), add after it.
CREATE OR REPLACE FUNCTION zelta.texto_principal_erro(p_texto text)
RETURNS text
LANGUAGE sql
IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT btrim(regexp_replace(p_texto, '\n\s*(DETAIL|HINT|CONTEXT|QUERY|STATEMENT|LOCATION|WHERE|CONSTRAINT|SQLSTATE|LINE [0-9]+):.*$', ''),
               E' \t\n')
$$;

-- One line of the data layer's own (CONSTRAINT, SQLSTATE, DETAIL ...) in a raw error text.
CREATE OR REPLACE FUNCTION zelta.linha_erro(p_texto text, p_rotulo text)
RETURNS text
LANGUAGE sql
IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT nullif(btrim((regexp_match(p_texto, '(?:^|\n)' || p_rotulo || ':[ \t]+([^\n]*)'))[1]), '')
$$;

-- The user's message (Portuguese) for a raw error text as the data layer reports it: the
-- server's message, then its lines DETAIL, CONSTRAINT and SQLSTATE. Errors raised by our own
-- functions ("ZELTA-2nnnn: text") pass through with their text; common database errors get a
-- message of their own, chosen by their SQLSTATE and constraint; anything else keeps the
-- server's message under a general one.
-- The server writes its messages in the session's lc_messages, so nothing here reads their
-- wording: only the SQLSTATE, the constraint, the names the message quotes ("x" or «x», in
-- their order), a length or a type name, which no translation changes.
CREATE OR REPLACE FUNCTION zelta.pkg_erro__mensagem_erro(p_erro text)
RETURNS text
LANGUAGE plpgsql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_texto     text := btrim(replace(coalesce(p_erro, ''), E'\r', ''), E' \t\n');
  v_principal text;
  v_estado    text;
  v_detalhe   text;
  v_nomes     text[];
  v_nome      text;
  v_chave     text[];
  m           text[];
  r           zelta.mensagem_restricao%ROWTYPE;
BEGIN
  IF v_texto = '' THEN
    RETURN 'Não foi possível concluir a operação.';
  END IF;

  -- The failure of one record of an imported file: its number stays before the message.
  m := regexp_match(v_texto, '^(- Erro no registro [0-9]+ -)\s*(.*)$');
  IF m IS NOT NULL THEN
    RETURN ' ' || m[1] || ' ' || zelta.pkg_erro__mensagem_erro(m[2]);
  END IF;

  -- Our own errors: the readable text after the prefix.
  m := regexp_match(v_texto, 'ZELTA-2[0-9]{4}:\s*(.*)$');
  IF m IS NOT NULL THEN
    RETURN zelta.texto_principal_erro(m[1]);
  END IF;

  v_principal := zelta.texto_principal_erro(v_texto);
  v_estado := coalesce(zelta.linha_erro(v_texto, 'SQLSTATE'),
                       (regexp_match(v_texto, '(\[|\()([0-9A-Z]{5})(\]|\))'))[2]);
  v_detalhe := zelta.linha_erro(v_texto, 'DETAIL');
  v_nomes := ARRAY(SELECT n[1] FROM regexp_matches(v_principal, '["«]([^"»]*)["»]', 'g') AS n);
  SELECT * INTO r FROM zelta.mensagem_restricao WHERE nome_restricao = zelta.linha_erro(v_texto, 'CONSTRAINT');
  -- The key and its value of a broken key: "Key (codigo)=(7) ..." in any language.
  v_chave := regexp_match(v_detalhe, '\((.*)\)=\((.*)\)');

  IF v_estado LIKE '08___' OR v_estado IN ('57P01', '57P02', '57P03') THEN
    RETURN 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.';
  END IF;

  CASE v_estado
  WHEN '23505' THEN
    RETURN coalesce(r.mensagem, 'Registro já cadastrado: já existe um registro com esta chave.')
           || coalesce(E'\n' || 'Chave: ' || upper(v_chave[1]) || ' = ' || v_chave[2], '');
  WHEN '23503' THEN
    -- Deleting or changing a referenced row names three things (the table, the constraint
    -- and the referencing table); a row that refers to nothing names two.
    IF cardinality(v_nomes) >= 3 THEN
      RETURN coalesce(r.mensagem_exclusao,
                      format('Não é possível excluir ou alterar este registro: existem registros dependentes em %s.',
                             upper(v_nomes[3])));
    ELSIF cardinality(v_nomes) >= 1 THEN
      RETURN coalesce(r.mensagem, 'O código informado não está cadastrado.')
             || coalesce(E'\n' || 'Valor: ' || upper(v_chave[1]) || ' = ' || v_chave[2], '');
    END IF;
    RETURN 'Operação não permitida: o registro se relaciona com outro que não existe ou que depende dele.';
  WHEN '23502' THEN
    RETURN coalesce('O campo ' || upper(v_nomes[1]) || ' é de preenchimento obrigatório.',
                    'Um campo de preenchimento obrigatório não foi informado.');
  WHEN '23514' THEN
    RETURN coalesce(r.mensagem, 'Valor inválido: o registro não atende à regra '
                                || coalesce(zelta.linha_erro(v_texto, 'CONSTRAINT'), v_nomes[cardinality(v_nomes)]) || '.',
                    'Valor inválido: o registro não atende a uma regra da tabela.');
  WHEN '22001' THEN
    RETURN coalesce('O valor informado é maior que o tamanho do campo (máximo de '
                    || (regexp_match(v_principal, '\(([0-9]+)\)'))[1] || ' caracteres).',
                    'O valor informado é maior que o tamanho do campo.');
  WHEN '22003' THEN
    RETURN 'O valor numérico informado é maior que o permitido para o campo.';
  WHEN '22007', '22008' THEN
    RETURN 'Data inválida' || coalesce(': "' || nullif(v_nomes[1], '') || '"', '')
           || '. Informe a data no formato dd/mm/aaaa.';
  WHEN '22P02' THEN
    IF v_principal ~ '\m(numeric|integer|bigint|smallint|double precision|real)\M' THEN
      RETURN 'Número inválido' || coalesce(': "' || v_nomes[1] || '"', '') || '.';
    END IF;
    RETURN 'Valor inválido para o campo.';
  WHEN '22012' THEN
    RETURN 'Divisão por zero no cálculo.';
  WHEN '42501' THEN
    -- A row-level security policy quotes the table it guards; a missing right names the
    -- object last, unquoted.
    IF EXISTS (SELECT 1 FROM pg_class WHERE relname = ANY (v_nomes) AND relrowsecurity) THEN
      RETURN 'O registro pertence a uma empresa à qual você não tem acesso.';
    END IF;
    v_nome := CASE WHEN v_principal !~ '\n' THEN (regexp_match(v_principal, '([^ "«»]+)["»]?$'))[1] END;
    RETURN 'Você não tem permissão para esta operação' || coalesce(' (' || v_nome || ')', '')
           || '. Consulte o administrador do sistema.';
  WHEN '40P01', '55P03', '40001' THEN
    RETURN 'O registro está em uso por outro usuário. Tente novamente em instantes.';
  WHEN '42703' THEN
    RETURN coalesce('O campo ' || upper(v_nomes[1]) || ' não existe.', 'Um campo informado não existe.');
  WHEN '42P01' THEN
    RETURN coalesce('A tabela ' || upper(v_nomes[1]) || ' não existe.', 'Uma tabela informada não existe.');
  WHEN '42601' THEN
    RETURN 'Erro de sintaxe no comando' || coalesce(' perto de "' || v_nomes[1] || '"', '') || '.';
  ELSE
    NULL;
  END CASE;

  -- The statement and the server's further lines stay in the technical text.
  RETURN 'Não foi possível concluir a operação:' || E'\n' || v_principal;
END
$$;
