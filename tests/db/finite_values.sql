-- user: postgres
-- Numbers that are not numbers and dates Oracle has not are refused wherever they would
-- reach the stock: quantities and values of items, readings and movements, dates of counts,
-- readings and movements; the user reads what was wrong.

INSERT INTO zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo, conta_contabil)
VALUES (9971, 'TESTE NÚMEROS', 1, 1, '1.9.9.71');
INSERT INTO zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao)
VALUES (99711, 99711, '2026-05-10', 9971, 'almoxarife', 1, 1);

SET SESSION AUTHORIZATION almoxarife;
CREATE TEMPORARY TABLE recusas (o_que text, comando text, mensagem text);
INSERT INTO recusas
SELECT format('item %s = %s', coluna, valor),
       format($$INSERT INTO zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, codigo_material, %I, origem)
                VALUES (nextval('zelta_mat.sq_item_balanco'), 99711, 11, %L::numeric, 'M')$$, coluna, valor),
       'Quantidade ou valor inválido no item do inventário: informe um número finito.'
  FROM unnest(ARRAY['quantidade_estoque', 'quantidade_digitada', 'quantidade_digitada2', 'quantidade_digitada3',
                    'quantidade', 'valor_unitario', 'valor']) AS coluna,
       unnest(ARRAY['NaN', 'Infinity', '-Infinity']) AS valor;
INSERT INTO recusas
SELECT 'reading ' || valor,
       format($$INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, quantidade_contagem)
                VALUES (nextval('zelta_mat.sq_balanco_contagem_material'), 99711, 11, %L::numeric)$$, valor),
       'Quantidade inválida na leitura de código de barras: informe um número finito.'
  FROM unnest(ARRAY['NaN', 'Infinity', '-Infinity']) AS valor;
INSERT INTO recusas
SELECT 'count dated ' || data,
       format($$UPDATE zelta_mat.balanco SET data = %L::timestamp WHERE sequencial_balanco = 99711$$, data),
       'Data do inventário inválida: informe uma data entre os anos -4712 e 9999.'
  FROM unnest(ARRAY['infinity', '-infinity', '10000-01-01', '4714-12-31 BC']) AS data;
INSERT INTO recusas
SELECT 'reading dated ' || data,
       format($$INSERT INTO zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, data_contagem)
                VALUES (nextval('zelta_mat.sq_balanco_contagem_material'), 99711, 11, %L::timestamp)$$, data),
       'Data inválida na leitura de código de barras: informe uma data entre os anos -4712 e 9999.'
  FROM unnest(ARRAY['infinity', '-infinity']) AS data;

SELECT pg_temp.expect_eq(zelta.pkg_erro__mensagem_erro(
         pg_temp.expect_error(comando, 'violates check constraint', o_que)), mensagem, o_que)
  FROM recusas;

-- Movements are written by the administrator and the count package only: refused for them too.
RESET SESSION AUTHORIZATION;
SELECT pg_temp.expect_error(
         format($$INSERT INTO zelta_mat.movimento_estoque (codigo_almoxarifado, codigo_material, data_movimento, tipo_movimento, quantidade, valor_unitario)
                  VALUES (9971, 11, %L::timestamp, 'E', %L::numeric, %L::numeric)$$, data, quantidade, valor),
         'violates check constraint "ck_movimento_(numeros|data)"', format('movement %s %s %s', data, quantidade, valor))
  FROM (VALUES ('2026-05-01', 'NaN', '1'), ('2026-05-01', 'Infinity', '1'), ('2026-05-01', '1', 'NaN'),
               ('2026-05-01', '1', '-Infinity'), ('infinity', '1', '1'), ('-infinity', '1', '1')) AS m (data, quantidade, valor);

-- Oracle's first and last days are dates like any other.
SET SESSION AUTHORIZATION almoxarife;
UPDATE zelta_mat.balanco SET data = '9999-12-31 23:59:59' WHERE sequencial_balanco = 99711;
UPDATE zelta_mat.balanco SET data = '4712-01-01 BC' WHERE sequencial_balanco = 99711;
