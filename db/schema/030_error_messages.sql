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

-- The user's message (Portuguese) for a raw error text as the data layer reports it: the
-- server's message, possibly with a prefix and further lines. Errors raised by our own
-- functions ("ZELTA-2nnnn: text") pass through with their text; common database errors
-- get a message of their own; anything else keeps the raw text under a general message.
CREATE OR REPLACE FUNCTION zelta.pkg_erro__mensagem_erro(p_erro text)
RETURNS text
LANGUAGE plpgsql
STABLE
SET search_path = pg_catalog, pg_temp
AS $$
DECLARE
  v_texto  text := btrim(replace(coalesce(p_erro, ''), E'\r', ''), E' \t\n');
  v_estado text;
  v_padrao text;
  m        text[];
  r        zelta.mensagem_restricao%ROWTYPE;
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

  IF v_texto ~* ('server closed the connection unexpectedly|no connection to the server'
                 '|connection to server .* failed|could not connect to server'
                 '|could not (receive|send) data (from|to) server|terminating connection'
                 '|connection not open|SSL SYSCALL error|lost synchronization with server'
                 '|the database system is (shutting down|starting up|in recovery mode)') THEN
    RETURN 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.';
  END IF;

  m := regexp_match(v_texto, 'duplicate key value violates unique constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    SELECT * INTO r FROM zelta.mensagem_restricao WHERE nome_restricao = m[1];
    RETURN coalesce(r.mensagem, 'Registro já cadastrado: já existe um registro com esta chave.')
           || coalesce(E'\n' || (SELECT 'Chave: ' || upper(k[1]) || ' = ' || k[2]
                                   FROM regexp_match(v_texto, 'Key \((.*)\)=\((.*)\) already exists') k), '');
  END IF;

  m := regexp_match(v_texto, 'update or delete on table "([^"]+)" violates foreign key constraint "([^"]+)" on table "([^"]+)"');
  IF m IS NOT NULL THEN
    SELECT * INTO r FROM zelta.mensagem_restricao WHERE nome_restricao = m[2];
    RETURN coalesce(r.mensagem_exclusao,
                    format('Não é possível excluir ou alterar este registro: existem registros dependentes em %s.', upper(m[3])));
  END IF;

  m := regexp_match(v_texto, 'insert or update on table "([^"]+)" violates foreign key constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    SELECT * INTO r FROM zelta.mensagem_restricao WHERE nome_restricao = m[2];
    RETURN coalesce(r.mensagem, 'O código informado não está cadastrado.')
           || coalesce(E'\n' || (SELECT 'Valor: ' || upper(k[1]) || ' = ' || k[2]
                                   FROM regexp_match(v_texto, 'Key \((.*)\)=\((.*)\) is not present') k), '');
  END IF;

  m := regexp_match(v_texto, 'null value in column "([^"]+)"( of relation "([^"]+)")? violates not-null constraint');
  IF m IS NOT NULL THEN
    RETURN format('O campo %s é de preenchimento obrigatório.', upper(m[1]));
  END IF;

  IF v_texto ~ 'new row violates row-level security policy' THEN
    RETURN 'O registro pertence a uma empresa à qual você não tem acesso.';
  END IF;

  m := regexp_match(v_texto, 'new row for relation "([^"]+)" violates check constraint "([^"]+)"');
  IF m IS NOT NULL THEN
    SELECT * INTO r FROM zelta.mensagem_restricao WHERE nome_restricao = m[2];
    RETURN coalesce(r.mensagem, format('Valor inválido: o registro não atende à regra %s.', m[2]));
  END IF;

  m := regexp_match(v_texto, 'value too long for type character( varying)?\(([0-9]+)\)');
  IF m IS NOT NULL THEN
    RETURN format('O valor informado é maior que o tamanho do campo (máximo de %s caracteres).', m[2]);
  END IF;

  IF v_texto ~* ('numeric field overflow|out of range for type (smallint|integer|bigint|numeric|real|double precision)'
                 '|(smallint|integer|bigint) out of range') THEN
    RETURN 'O valor numérico informado é maior que o permitido para o campo.';
  END IF;

  -- Invalid dates: the value in the first group when the message names it.
  FOREACH v_padrao IN ARRAY ARRAY[
      'invalid input syntax for type (?:date|time|timestamp)[a-z ]*: "([^"]*)"',
      'date/time field value out of range: "([^"]*)"',
      'invalid value "([^"]*)" for "[A-Za-z0-9]+"',
      '(?:date|timestamp) out of range()'] LOOP
    m := regexp_match(v_texto, v_padrao);
    IF m IS NOT NULL THEN
      RETURN 'Data inválida' || coalesce(': "' || nullif(m[1], '') || '"', '')
             || '. Informe a data no formato dd/mm/aaaa.';
    END IF;
  END LOOP;

  m := regexp_match(v_texto, 'invalid input syntax for type (numeric|integer|bigint|smallint|double precision|real)(: "(.*)")?');
  IF m IS NOT NULL THEN
    RETURN 'Número inválido' || coalesce(': "' || split_part(m[3], '"', 1) || '"', '') || '.';
  END IF;

  IF v_texto ~* 'permission denied|must be owner of|violates row-level security policy' THEN
    m := regexp_match(v_texto, 'permission denied for (?:table|relation|view|materialized view|sequence|schema|function|procedure|column|database) ([^ \n]+)');
    RETURN 'Você não tem permissão para esta operação'
           || coalesce(' (' || replace(m[1], '"', '') || ')', '')
           || '. Consulte o administrador do sistema.';
  END IF;

  IF v_texto ~* 'deadlock detected|could not obtain lock|lock timeout|could not serialize access' THEN
    RETURN 'O registro está em uso por outro usuário. Tente novamente em instantes.';
  END IF;

  IF v_texto ~* 'division by zero' THEN
    RETURN 'Divisão por zero no cálculo.';
  END IF;

  -- No message text we know: a SQLSTATE written with the text still tells the kind of error.
  v_estado := (regexp_match(v_texto, '(SQLSTATE[^0-9A-Z]{0,3}|\[|\()([0-9A-Z]{5})(\]|\)|\M)'))[2];
  IF v_estado = '23505' THEN
    RETURN 'Registro já cadastrado: já existe um registro com esta chave.';
  ELSIF v_estado = '23503' THEN
    RETURN 'Operação não permitida: o registro se relaciona com outro que não existe ou que depende dele.';
  ELSIF v_estado = '23502' THEN
    RETURN 'Um campo de preenchimento obrigatório não foi informado.';
  ELSIF v_estado = '22001' THEN
    RETURN 'O valor informado é maior que o tamanho do campo.';
  ELSIF v_estado = '22003' THEN
    RETURN 'O valor numérico informado é maior que o permitido para o campo.';
  ELSIF v_estado IN ('22007', '22008') THEN
    RETURN 'Data inválida. Informe a data no formato dd/mm/aaaa.';
  ELSIF v_estado = '22P02' THEN
    RETURN 'Valor inválido para o campo.';
  ELSIF v_estado = '42501' THEN
    RETURN 'Você não tem permissão para esta operação. Consulte o administrador do sistema.';
  ELSIF v_estado LIKE '08___' OR v_estado = '57P01' THEN
    RETURN 'A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.';
  ELSIF v_estado IN ('40P01', '55P03', '40001') THEN
    RETURN 'O registro está em uso por outro usuário. Tente novamente em instantes.';
  END IF;

  -- The statement and the server's further lines stay in the technical text.
  RETURN 'Não foi possível concluir a operação:' || E'\n' || zelta.texto_principal_erro(v_texto);
END
$$;
